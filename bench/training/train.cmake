# Records the profile of the instrumented library: runs the trainer afresh,
# then gives each object of the shipped library the profile of the same
# source. Expects TRAINER, RUNS (rule file and input, in turns), FROM (the
# instrumented library's object folder) and TO (the shipped library's).
file(GLOB_RECURSE stale "${FROM}/*.gcda")
if(stale)
  file(REMOVE ${stale})
endif()
execute_process(COMMAND "${TRAINER}" ${RUNS} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the training runs failed: ${result}")
endif()
file(GLOB_RECURSE profiles RELATIVE "${FROM}" "${FROM}/*.gcda")
foreach(profile ${profiles})
  # The instrumented objects sit below "__" folders, one per ".." to the sources.
  string(REGEX REPLACE "^(__/)+" "" source_profile "${profile}")
  get_filename_component(folder "${TO}/${source_profile}" DIRECTORY)
  file(MAKE_DIRECTORY "${folder}")
  file(COPY_FILE "${FROM}/${profile}" "${TO}/${source_profile}")
endforeach()
