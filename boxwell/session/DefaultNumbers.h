// The numbers of the records the user is looking at, published in the shared values for the host
// and the suite's other modules ("DFAULT-BOX-NO", "DFAULT-FILE-NO" with "DFAULT-PART-NO",
// "DFAULT-REGNO"). The multiple-selection marker is never published, and a number the user may
// not see is taken back out when it is the one published. Writes are not tested.
#pragma once

#include <string>

namespace General {

// Writes the box number as it is (no record-security check).
void PublishDefaultBoxNo(const std::string& boxNo);
// For the FILE record just read into the FILE buffer: the file number (20 characters) and part
// (4). When the record is denied to the user, the published pair is taken out if it is this one.
// The buffer's number and part are put back afterwards.
void PublishDefaultFileNo(const std::string& fileNo, const std::string& partNo);
// For the DOCS record just read: the registration number (10 characters), with the same
// withdrawal. Nothing at all while the table calls go to another connection than the program's.
// When the check cannot read the document's folder, the number is withdrawn as a denied one and
// the StoreFailure reaches the caller.
void PublishDefaultRegNo(const std::string& regNo);

}  // namespace General
