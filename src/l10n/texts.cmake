# The accessors of the text tables (texts.tsv, and a table per feature in texts/), generated at
# build time. Included by every tree that compiles the l10n sources.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(tarvolin_texts_dir ${CMAKE_CURRENT_LIST_DIR})

# tarvolin_generate_texts(target): adds the generated accessors to the target's sources and their
# folder to its public includes; TARVOLIN_TEXT_ENTRIES names the table as data, for the tests.
function(tarvolin_generate_texts target)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/generated_texts)
    set(files ${out}/l10n/texts.h ${out}/l10n/texts.cpp ${out}/l10n/text_entries.cpp)
    file(GLOB tables CONFIGURE_DEPENDS ${tarvolin_texts_dir}/texts/*.tsv)
    list(SORT tables)
    list(PREPEND tables ${tarvolin_texts_dir}/texts.tsv)
    add_custom_command(OUTPUT ${files}
        COMMAND Python3::Interpreter ${tarvolin_texts_dir}/generate_texts.py
                ${tables} ${out}
        DEPENDS ${tarvolin_texts_dir}/generate_texts.py ${tables}
        COMMENT "Generating the interface texts" VERBATIM)
    target_sources(${target} PRIVATE ${out}/l10n/texts.h ${out}/l10n/texts.cpp)
    target_include_directories(${target} PUBLIC ${out})
    set(TARVOLIN_TEXT_ENTRIES ${out}/l10n/text_entries.cpp PARENT_SCOPE)
endfunction()
