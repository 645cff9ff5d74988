/* mingw has alloca in malloc.h only; the translated code includes alloca.h. */
#include <malloc.h>
