// One box archived or destroyed together with everything it holds, whichever databases its
// contents are in.
//
// First, outside any transaction: the box's validation, its lock (and a probe of its content
// entries for other users' locks), the contents gathered from BXCT with a connection to every
// further database they name (checked before anything changes), then every content validated,
// locked and checked in its own database. A content whose state rules it out (archived on destroy,
// destroyed on archive, already done, frozen, a permanent record on destroy) is said and passed
// over; a content that fails its validation, lock or checks ends the box.
//
// Then one transaction on the signed-on connection, which the further connections share: every
// content's changes in its own database, the box's record, its picking-list entry, its movement
// and its audit records. A change that fails rolls all of it back, in every database, and says so.
// Then the box's list line and the banner; every further connection is closed on every way out.
#pragma once

class ArchDlg;

namespace Disposition {

// Carries out the operation (archive or destroy) on box `index` of modMain::SelectedBoxNos. True
// when the box and its contents were changed.
bool ProcessBox(ArchDlg& form, int index);

}  // namespace Disposition
