# The running-game watch's built-in executable table, generated at build time from game_exes.tsv
# into constant rows. Included by every tree that compiles state/.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(tarvolin_game_exes_dir ${CMAKE_CURRENT_LIST_DIR})

function(tarvolin_generate_game_exes target)
    set(dir ${tarvolin_game_exes_dir})
    set(out ${CMAKE_CURRENT_BINARY_DIR}/generated_game_exes/state/games/game_exe_rows.inc)
    add_custom_command(OUTPUT ${out}
        COMMAND Python3::Interpreter ${dir}/generate_game_exes.py ${dir}/game_exes.tsv ${out}
        DEPENDS ${dir}/generate_game_exes.py ${dir}/game_exes.tsv
        COMMENT "Generating the built-in game table" VERBATIM)
    target_sources(${target} PRIVATE ${out})
    target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/generated_game_exes)
endfunction()
