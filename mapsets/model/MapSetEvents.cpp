#include "mapsets/model/MapSetEvents.h"
