# Runs tarnwick-stat and checks what it did.
#   PROGRAM          the built tarnwick-stat
#   ARGS             its arguments, separated by "|"
#   INPUT            optional file for standard input
#   EXPECTED_STATUS  the exit status
#   EXPECTED_OUT     optional file standard output must equal byte for byte
#   EXPECTED_ERR     optional regular expression standard error must match ("" = empty)
string(REPLACE "|" ";" args "${ARGS}")
set(input_option)
if(DEFINED INPUT)
  set(input_option INPUT_FILE ${INPUT})
endif()
execute_process(COMMAND ${PROGRAM} ${args} ${input_option}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status STREQUAL EXPECTED_STATUS)
  message(SEND_ERROR "exit status ${status}, expected ${EXPECTED_STATUS}")
endif()
if(DEFINED EXPECTED_OUT)
  file(READ ${EXPECTED_OUT} expected_out)
  if(NOT out STREQUAL expected_out)
    message(SEND_ERROR "standard output differs from ${EXPECTED_OUT}:\n${out}")
  endif()
endif()
if(DEFINED EXPECTED_ERR)
  if(EXPECTED_ERR STREQUAL "")
    if(NOT err STREQUAL "")
      message(SEND_ERROR "unexpected standard error:\n${err}")
    endif()
  elseif(NOT err MATCHES "${EXPECTED_ERR}")
    message(SEND_ERROR "standard error does not match \"${EXPECTED_ERR}\":\n${err}")
  endif()
endif()
