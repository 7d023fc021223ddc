// The game server's answer to the tuning request: records that replace the shipped tuning.
#include "FuzzWorld.h"
#include "app/ServerConfigRequest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::World();
    (void)app::ServerConfigRequest::HandleAnswer(fuzz::Text(data, size));
    fuzz::ForgetLog();
    return 0;
}
