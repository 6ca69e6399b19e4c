// Module General: the common services every part of the program calls. Each topic has its own
// header; this one includes them all.
#pragma once

#include "session/Barcode.h"
#include "session/Colours.h"
#include "session/DateUtils.h"
#include "session/ErrorReport.h"
#include "session/FormUtils.h"
#include "session/Lookups.h"
#include "session/ModADO.h"  // GetDbEngine
#include "session/NumberMasks.h"
#include "session/RecordSecurity.h"
#include "session/RetentionRules.h"
#include "session/SharedValues.h"
#include "session/SuiteSettings.h"
#include "session/TextUtils.h"
#include "session/conffld.h"
