// The event the exception display logs every error as where nobody can see
// a box: its message is the error's whole text. A plain #define, since
// app/CMakeLists.txt reads the number from here into the message table.
#pragma once

#define MORVELA_ERROR_EVENT 1
