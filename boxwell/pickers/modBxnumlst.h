// The box picker's module.
#pragma once

#include <cstdint>
#include <string>

namespace modBxnumlst {

// Set by the opener that takes one box: OK with several rows selected then refuses.
inline bool SingleBox = false;

// The first other-content line of the box whose CONT owner number is `ownerNo`, cut to
// `maxLength` characters (0: whole); empty when it has none. IoStatus is as it was afterwards,
// so a browse of BOX around it goes on undisturbed. A run-time error says "Can't extract other
// box content." and gives what was read; a read the store failed raises StoreFailure. REQUIRES:
// the box in the BOX buffer.
std::string GetContentText(int32_t ownerNo, std::size_t maxLength);

}  // namespace modBxnumlst
