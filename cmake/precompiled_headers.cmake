# Precompiled headers for the large targets: the library headers of precompiled.h, and for test
# programs those of precompiled_tests.h, compiled once per target instead of once per file.
# Each target compiles its own: one shared through REUSE_FROM holds only for targets of identical
# flags and definitions, and ours differ in their Qt modules, -fPIC against -fPIE and sanitizers. TARVOLIN_PCH=OFF builds without them, which also shows a file that forgot an
# include of its own. With ccache, compiles that use them are cached only under the sloppiness
# "pch_defines,time_macros" (scripts/build.sh sets it).
option(TARVOLIN_PCH "Precompile the library headers of the large targets" ON)

set(tarvolin_pch_folder ${CMAKE_CURRENT_LIST_DIR})

# tarvolin_precompile(target [TESTS]): TESTS adds the test frameworks' headers.
function(tarvolin_precompile target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "TESTS" "" "")
    if(NOT TARVOLIN_PCH)
        return()
    endif()
    set(headers ${tarvolin_pch_folder}/precompiled.h)
    if(arg_TESTS)
        list(APPEND headers ${tarvolin_pch_folder}/precompiled_tests.h)
    endif()
    target_precompile_headers(${target} PRIVATE ${headers})
    # Preprocessing names the precompiled file instead of expanding the headers, which is what
    # ccache hashes.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -fpch-preprocess)
    endif()
endfunction()
