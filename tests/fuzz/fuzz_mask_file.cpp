// Arbitrary bytes as the mask file beside a valid results file.
#include "tests/fuzz/FuzzResultSet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace fuzz_result_set;
    RemoveFile(".vxp");
    WriteValidResults();
    WriteBytes(".vxm", data, size);
    ReadSet();
    return 0;
}
