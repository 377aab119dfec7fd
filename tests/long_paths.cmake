# Fails unless each program in PROGRAMS (split by "|") carries a manifest that
# declares long paths: the manifest is a resource of plain UTF-8 text in the
# .exe. Run by ctest in the Windows build: cmake -DPROGRAMS=... -P long_paths.cmake
string(REPLACE "|" ";" programs "${PROGRAMS}")
foreach(program IN LISTS programs)
  file(STRINGS "${program}" declared REGEX "<longPathAware[^>]*>true</longPathAware>")
  if(NOT declared)
    message(FATAL_ERROR "${program}: its manifest does not declare longPathAware")
  endif()
  message(STATUS "${program}: ${declared}")
endforeach()
