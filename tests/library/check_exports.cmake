# The module's dynamic symbol table holds its three entry points and nothing else it defines:
# every other symbol stays inside the library, whatever the static libraries it links export.
# Run as: cmake -DMODULE=<path of the .so> -P check_exports.cmake
execute_process(COMMAND nm -D --defined-only ${MODULE}
                OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "nm could not read ${MODULE}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${listing}")
set(exported)
foreach(line IN LISTS lines)
    # "address type name"; keep the name.
    string(REGEX REPLACE "^[0-9a-fA-F]* *[A-Za-z] +" "" name "${line}")
    list(APPEND exported ${name})
endforeach()
list(SORT exported)
set(expected DBSync Ex_F_ParametrosCompraGado LibExit)
if(NOT exported STREQUAL expected)
    message(FATAL_ERROR "exported: ${exported}; expected: ${expected}")
endif()
message(STATUS "exports: ${exported}")
