// The WeChat withdrawal history answer: the list of past withdrawals and their states.
#include "FuzzWorld.h"
#include "host/WeChatContral.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::World();
    host::WeChatContral::Instance().OnHistory(fuzz::Text(data, size), [] {});
    fuzz::ForgetLog();
    return 0;
}
