// Module General: the common services every part of the program calls. Each topic has its own
// header; this one includes them all.
#pragma once

#include "session/ErrorReport.h"
#include "session/ModADO.h"  // GetDbEngine
#include "session/SharedValues.h"
