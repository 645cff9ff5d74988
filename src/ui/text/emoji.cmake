# The built-in emoji table, generated at build time from emoji.tsv into constant rows. Included by
# every tree that compiles ui/text.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(tarvolin_emoji_dir ${CMAKE_CURRENT_LIST_DIR})

function(tarvolin_generate_emoji target)
    set(dir ${tarvolin_emoji_dir})
    set(out ${CMAKE_CURRENT_BINARY_DIR}/generated_emoji/ui/text/emoji_rows.inc)
    add_custom_command(OUTPUT ${out}
        COMMAND Python3::Interpreter ${dir}/generate_emoji.py ${dir}/emoji.tsv ${out}
        DEPENDS ${dir}/generate_emoji.py ${dir}/emoji.tsv
        COMMENT "Generating the emoji table" VERBATIM)
    target_sources(${target} PRIVATE ${out})
    target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/generated_emoji)
endfunction()
