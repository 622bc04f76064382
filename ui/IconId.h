// The number of the program's icon resource, for the resource script and the
// settings dialog, which loads it. The first icon resource is the one
// Explorer shows for the file. A plain #define, since the resource compiler
// reads this file too.
#pragma once

#define MORVELA_ICON 1
