#include "commandtable.h"
