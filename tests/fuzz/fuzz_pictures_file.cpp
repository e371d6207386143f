// Arbitrary bytes as the pictures file beside a valid results file.
#include "tests/fuzz/FuzzResultSet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace fuzz_result_set;
    RemoveFile(".vxm");
    WriteValidResults();
    WriteBytes(".vxp", data, size);
    ReadSet();
    return 0;
}
