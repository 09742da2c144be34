# A home and XDG folders of its own for every test, so that no test reads or writes the user's own
# configuration (the file dialog's remembered folders in ~/.config/QtProject.conf, fontconfig's
# cache) and none sees what another test or an earlier run left there.
#
# Included twice: by tests/CMakeLists.txt when the build is configured, for the functions, and by
# ctest when it starts, through the file that give_private_homes writes into each directory's
# tests, to make the folders afresh and to give them to the tests that GoogleTest lists only then.

# The environment of test in a folder of its own under root: the XDG folders where a home has
# them, and a runtime folder beside them.
function(private_home_environment root test out)
  string(MAKE_C_IDENTIFIER "${test}" folder)
  set(home "${root}/${folder}")
  set(${out}
      "HOME=set:${home}"
      "XDG_CONFIG_HOME=set:${home}/.config"
      "XDG_DATA_HOME=set:${home}/.local/share"
      "XDG_STATE_HOME=set:${home}/.local/state"
      "XDG_CACHE_HOME=set:${home}/.cache"
      "XDG_RUNTIME_DIR=set:${home}/runtime"
      PARENT_SCOPE)
endfunction()

# Makes the folders of the environment, empty and private to the user (the runtime folder must be
# 0700, or programs refuse it).
function(make_private_home environment)
  set(folders)
  foreach(assignment IN LISTS environment)
    string(REGEX REPLACE "^[A-Z_]+=set:" "" folder "${assignment}")
    list(APPEND folders "${folder}")
  endforeach()
  file(MAKE_DIRECTORY ${folders})
  list(GET folders 0 home)
  file(CHMOD_RECURSE "${home}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endfunction()

if(DEFINED private_homes_root)
  # Run by ctest: the tests of one directory, those added when it was configured and those in
  # the lists of GoogleTest's discovery, included before this.
  file(REMOVE_RECURSE "${private_homes_root}")
  set(discovered)
  foreach(list IN LISTS private_homes_lists)
    list(APPEND discovered ${${list}})
  endforeach()
  foreach(test IN LISTS private_homes_tests discovered)
    private_home_environment("${private_homes_root}" "${test}" environment)
    make_private_home("${environment}")
  endforeach()
  foreach(test IN LISTS discovered)
    private_home_environment("${private_homes_root}" "${test}" environment)
    set_tests_properties("${test}" PROPERTIES ENVIRONMENT_MODIFICATION "${environment}")
  endforeach()
  return()
endif()

set(private_homes_script "${CMAKE_CURRENT_LIST_FILE}")

# Gives every test of the calling directory its own home. Called at the end of the directory's
# tests; the tests that GoogleTest lists when ctest starts are in the lists <target>_TESTS, or in
# the lists named after DISCOVERED where a call to gtest_discover_tests names its own.
function(give_private_homes)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "" "DISCOVERED")
  set(root "${CMAKE_CURRENT_BINARY_DIR}/homes")
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test IN LISTS tests)
    private_home_environment("${root}" "${test}" environment)
    set_property(TEST "${test}" APPEND PROPERTY ENVIRONMENT_MODIFICATION ${environment})
  endforeach()
  set(lists ${arg_DISCOVERED})
  get_property(targets DIRECTORY PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    list(APPEND lists ${target}_TESTS)
  endforeach()
  set(include "${CMAKE_CURRENT_BINARY_DIR}/private_homes.cmake")
  file(WRITE "${include}"
       "set(private_homes_root [==[${root}]==])\n"
       "set(private_homes_tests [==[${tests}]==])\n"
       "set(private_homes_lists [==[${lists}]==])\n"
       "include([==[${private_homes_script}]==])\n")
  # After the lists of GoogleTest's discovery, which its calls added before.
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include}")
endfunction()
