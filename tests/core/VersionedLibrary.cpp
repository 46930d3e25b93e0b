// A library of ours with a version record; 40000 and 65535 check that parts
// above 32767 read as unsigned numbers.
#include "core/FileVersion.h"

QUENZAR_VERSION_RESOURCE(4, 0, 40000, 65535, 2, 7, 0, 1);

extern "C" int qzTestVersionedAnswer()
{
    return 42;
}
