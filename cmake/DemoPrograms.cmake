# The programs a user runs by hand, gathered in one folder of the build tree (bin/, links to
# where each is built), and the target `demo`: only what ./run needs to set up and start
# the demo working directory, without the tests and benchmarks.

set(WB_USER_PROGRAMS workbench backtest csvimport quoteimport wbsettings)
set(WB_DEMO_PROGRAMS tpc oedit wbsettings demomarket rawspan sample_chartables oprocedu_unit)

set(bin_dir ${CMAKE_BINARY_DIR}/bin)
set(link_commands COMMAND ${CMAKE_COMMAND} -E make_directory ${bin_dir})
set(linked)
foreach(program IN LISTS WB_USER_PROGRAMS)
  if(TARGET ${program})
    list(APPEND link_commands
         COMMAND ${CMAKE_COMMAND} -E create_symlink $<TARGET_FILE:${program}> ${bin_dir}/${program})
    list(APPEND linked ${program})
  endif()
endforeach()
add_custom_target(user_programs ALL ${link_commands}
                  COMMENT "Linking the programs to run by hand into ${bin_dir}" VERBATIM)
if(linked)
  add_dependencies(user_programs ${linked})
endif()

add_custom_target(demo)
add_dependencies(demo user_programs)
foreach(program IN LISTS WB_DEMO_PROGRAMS)
  if(TARGET ${program})
    add_dependencies(demo ${program})
  endif()
endforeach()
