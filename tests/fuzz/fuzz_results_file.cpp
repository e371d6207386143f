// Arbitrary bytes as a results file, alone.
#include "tests/fuzz/FuzzResultSet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace fuzz_result_set;
    RemoveFile(".vxp");
    RemoveFile(".vxm");
    WriteBytes(".vxr", data, size);
    ReadSet();
    return 0;
}
