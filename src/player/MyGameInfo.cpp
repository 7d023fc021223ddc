#include "player/MyGameInfo.h"

#include "core/World.h"
#include "platform/PrefsStore.h"

namespace player {
namespace {
platform::PrefsStore& Prefs() { return core::World::Current().Prefs(); }
}  // namespace

MyGameInfo& MyGameInfo::instance() { return core::World::Current().Get<MyGameInfo>(); }

int MyGameInfo::VideoExp() const { return Prefs().GetInt("VideoExp", 0); }
void MyGameInfo::SetVideoExp(int v) { Prefs().SetInt("VideoExp", v); }
int MyGameInfo::RemoveTile1() const { return Prefs().GetInt("RemoveTile1", 0); }
void MyGameInfo::SetRemoveTile1(int v) { Prefs().SetInt("RemoveTile1", v); }
int MyGameInfo::RemoveTile2() const { return Prefs().GetInt("RemoveTile2", 0); }
void MyGameInfo::SetRemoveTile2(int v) { Prefs().SetInt("RemoveTile2", v); }
int MyGameInfo::RemoveTile3() const { return Prefs().GetInt("RemoveTile3", 0); }
void MyGameInfo::SetRemoveTile3(int v) { Prefs().SetInt("RemoveTile3", v); }
int MyGameInfo::RemoveTile4() const { return Prefs().GetInt("RemoveTile4", 0); }
void MyGameInfo::SetRemoveTile4(int v) { Prefs().SetInt("RemoveTile4", v); }

}  // namespace player
