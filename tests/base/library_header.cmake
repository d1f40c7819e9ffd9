# Fails unless LIBRARY is a shared object for the board's CPU.
file(READ ${LIBRARY} identity LIMIT 6 HEX)
file(READ ${LIBRARY} type_and_machine OFFSET 16 LIMIT 4 HEX)
if(NOT identity STREQUAL "7f454c460102")
  message(FATAL_ERROR "${LIBRARY} is no 32-bit big-endian ELF file: it begins with ${identity}")
endif()
if(NOT type_and_machine STREQUAL "00030014")
  message(FATAL_ERROR "${LIBRARY} is no PowerPC shared object: type and machine are ${type_and_machine}")
endif()
