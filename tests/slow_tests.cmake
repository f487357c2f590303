# Read by CTest after the discovered tests (tests/CMakeLists.txt): the
# slowest of them get the label "slow". (CTest passes over a name it does not
# know, as in a build whose test programs are not built yet.)
#   EditFixed.AgreesWithExactArithmeticInEveryField  ten million values in every fixed-point field
#   EditInteger.AgreesWithDivisionOverTheWholeShownRange  every integer of the shown range in every field
#   Sizes.MoreRejectedLinesThanTheCountHolds  2^32 + 1 data lines, eight gigabytes through a pipe
set_tests_properties(
  EditFixed.AgreesWithExactArithmeticInEveryField
  EditInteger.AgreesWithDivisionOverTheWholeShownRange
  Sizes.MoreRejectedLinesThanTheCountHolds
  PROPERTIES LABELS slow)
