/* A library that creates COM objects through its own import of CoCreateInstance, as the media
   client's library does: the import walk reads it as a file, the refusal patches it once loaded. */
#include <objbase.h>

__declspec(dllexport) HRESULT probeCreate(const CLSID *type, const IID *wanted, void **object)
{
    return CoCreateInstance(type, NULL, CLSCTX_ALL, wanted, object);
}
