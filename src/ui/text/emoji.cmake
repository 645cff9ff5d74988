# The built-in emoji table, generated at build time from emoji.tsv into constant rows.
function(tarvolin_generate_emoji target)
    set(dir ${CMAKE_CURRENT_SOURCE_DIR}/ui/text)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/generated_emoji/ui/text/emoji_rows.inc)
    add_custom_command(OUTPUT ${out}
        COMMAND Python3::Interpreter ${dir}/generate_emoji.py ${dir}/emoji.tsv ${out}
        DEPENDS ${dir}/generate_emoji.py ${dir}/emoji.tsv
        COMMENT "Generating the emoji table" VERBATIM)
    target_sources(${target} PRIVATE ${out})
    target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/generated_emoji)
endfunction()
