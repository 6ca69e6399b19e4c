// Included before every C++ source by GCC 12 (see StdHeaderWarnings.cmake): the standard string
// headers are read here first, with -Wrestrict off for their lines only.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#include <string>
#pragma GCC diagnostic pop
