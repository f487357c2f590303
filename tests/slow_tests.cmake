# Read by CTest after the discovered tests (tests/CMakeLists.txt): the
# slowest of them get the label "slow".
#   EditFixed.AgreesWithExactArithmeticInEveryField  ten million values in every fixed-point field
#   EditInteger.AgreesWithDivisionOverTheWholeShownRange  every integer of the shown range in every field
#   Sizes.MoreRejectedLinesThanTheCountHolds  2^32 + 1 data lines, eight gigabytes through a pipe
foreach(slow_test
        EditFixed.AgreesWithExactArithmeticInEveryField
        EditInteger.AgreesWithDivisionOverTheWholeShownRange
        Sizes.MoreRejectedLinesThanTheCountHolds)
  if(TEST ${slow_test})
    set_tests_properties(${slow_test} PROPERTIES LABELS slow)
  endif()
endforeach()
