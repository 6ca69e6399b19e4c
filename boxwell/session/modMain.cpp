#include "session/modMain.h"
