// Builds the soak's records office (office.h) in a fresh store.
#pragma once

#include "fixtures/RecordFixture.h"
#include "workstations/office.h"

namespace soak {

// The office in both data sets of the fixture's fresh store: the users' level, the configuration
// records, locations and records centres, and the records the workstations change.
void BuildOffice(fixtures::RecordFixture& fx);
// The records the workstations change, as the office starts: everything they did is taken out
// (movements and the freeze history too), and their picking lists are whole again. The audit
// trails and their counters stay.
void RestockOffice(fixtures::RecordFixture& fx);

}  // namespace soak
