// The N-API names that the media client's Linux file imports. The file is a Node add-on, but we
// drive it through its C entry points, which call none of these: each one ends the process, so a
// call that should never happen cannot go unnoticed. Loaded with its names visible before the
// add-on, so that the add-on's imports resolve.
#include <cstdio>
#include <cstdlib>

namespace tarvolin {

namespace {

[[noreturn]] void unexpected(const char *name)
{
    std::fprintf(stderr, "media client: %s called outside Node\n", name);
    std::abort();
}

} // namespace

#define NAPI_STAND_IN(name)                                                                        \
    extern "C" __attribute__((visibility("default"))) void name()                                  \
    {                                                                                              \
        unexpected(#name);                                                                         \
    }

NAPI_STAND_IN(napi_add_env_cleanup_hook)
NAPI_STAND_IN(napi_call_function)
NAPI_STAND_IN(napi_call_threadsafe_function)
NAPI_STAND_IN(napi_coerce_to_string)
NAPI_STAND_IN(napi_create_arraybuffer)
NAPI_STAND_IN(napi_create_bigint_words)
NAPI_STAND_IN(napi_create_error)
NAPI_STAND_IN(napi_create_external_arraybuffer)
NAPI_STAND_IN(napi_create_function)
NAPI_STAND_IN(napi_create_object)
NAPI_STAND_IN(napi_create_promise)
NAPI_STAND_IN(napi_create_reference)
NAPI_STAND_IN(napi_create_string_utf8)
NAPI_STAND_IN(napi_create_threadsafe_function)
NAPI_STAND_IN(napi_create_typedarray)
NAPI_STAND_IN(napi_define_class)
NAPI_STAND_IN(napi_delete_reference)
NAPI_STAND_IN(napi_fatal_exception)
NAPI_STAND_IN(napi_get_and_clear_last_exception)
NAPI_STAND_IN(napi_get_cb_info)
NAPI_STAND_IN(napi_get_global)
NAPI_STAND_IN(napi_get_named_property)
NAPI_STAND_IN(napi_get_prototype)
NAPI_STAND_IN(napi_get_reference_value)
NAPI_STAND_IN(napi_get_typedarray_info)
NAPI_STAND_IN(napi_get_undefined)
NAPI_STAND_IN(napi_get_value_bigint_words)
NAPI_STAND_IN(napi_get_value_bool)
NAPI_STAND_IN(napi_get_value_string_utf8)
NAPI_STAND_IN(napi_get_value_uint32)
NAPI_STAND_IN(napi_is_error)
NAPI_STAND_IN(napi_is_exception_pending)
NAPI_STAND_IN(napi_reference_unref)
NAPI_STAND_IN(napi_reject_deferred)
NAPI_STAND_IN(napi_release_threadsafe_function)
NAPI_STAND_IN(napi_remove_env_cleanup_hook)
NAPI_STAND_IN(napi_resolve_deferred)
NAPI_STAND_IN(napi_set_named_property)
NAPI_STAND_IN(napi_strict_equals)
NAPI_STAND_IN(napi_throw)
NAPI_STAND_IN(napi_throw_error)
NAPI_STAND_IN(napi_typeof)
NAPI_STAND_IN(napi_unref_threadsafe_function)
NAPI_STAND_IN(napi_unwrap)
NAPI_STAND_IN(napi_wrap)

} // namespace tarvolin
