#include "features/PaoMaUI.h"

#include <algorithm>
#include <cmath>

#include "core/World.h"
#include "economy/ClaimDialogParts.h"
#include "engine/Engine.h"
#include "engine/Tween.h"
#include "util/Format.h"

namespace features {

const std::array<std::string_view, 160> kSurnames = {
    "白", "毕", "卞", "蔡", "曹", "岑",   "常", "车", "陈", "成", "程", "池", "邓", "丁", "范", "方",
    "樊", "闫", "倪", "周", "费", "冯",   "符", "元", "袁", "岳", "云", "曾", "詹", "张", "章", "赵",
    "郑", "钟", "周", "邹", "朱", "褚",   "庄", "卓", "傅", "甘", "高", "葛", "龚", "古", "关", "郭",
    "韩", "何", "贺", "洪", "侯", "胡",   "华", "黄", "霍", "姬", "简", "江", "姜", "蒋", "金", "康",
    "柯", "孔", "赖", "郎", "乐", "雷",   "黎", "李", "连", "廉", "梁", "廖", "林", "凌", "刘", "柳",
    "龙", "卢", "鲁", "陆", "路", "吕",   "罗", "骆", "马", "梅", "孟", "莫", "母", "穆", "倪", "宁",
    "欧", "区", "潘", "彭", "蒲", "皮",   "齐", "戚", "钱", "强", "秦", "丘", "邱", "饶", "任", "沈",
    "盛", "施", "石", "时", "史", "司徒", "苏", "孙", "谭", "汤", "唐", "陶", "田", "童", "涂", "王",
    "危", "韦", "卫", "魏", "温", "文",   "翁", "巫", "邬", "吴", "伍", "武", "席", "夏", "萧", "谢",
    "辛", "邢", "徐", "许", "薛", "严",   "颜", "杨", "叶", "易", "殷", "尤", "于", "余", "俞", "虞",
};

// Characters common in given names, picked by hand from everyday Chinese names.
const std::string_view kGivenNameCharacters =
    "伟芳娜敏静丽强磊军洋勇艳杰娟涛明超秀霞平刚桂英华玉兰萍红鹏辉建国文宇浩凯健俊帆旭"
    "宁龙林欣佳慧颖琳晶婷雪梅倩莉蕾薇雯琪璐瑶怡悦彤媛嘉琦晨阳昊轩博睿哲远航鑫峰波亮成"
    "志海燕丹凤云飞鹤翔宏毅卓越诚信忠义礼智仁德厚道善良恒永久长春夏秋冬雨露霜晴天山川"
    "河江湖泉溪源清澄澈洁冰玲珑琴瑟书画诗词歌赋雅韵乐音声扬名誉荣耀光灿烂星月辰曦晓旦"
    "朝暮夕岚雾霓虹彩霏霖沛泽润涵淳渊深瀚学捷聪灵美娇妍姿婉娴淑贤惠贞安康泰和顺祥瑞福"
    "禄寿喜庆吉利富贵昌盛兴旺发达隆鼎鸿运通宽广阔高峻崇岳峥嵘松柏竹菊荷莲桃李杏梨樱枫"
    "杨柳桐楠榕槐梓楷模范正直坚壮猛威武雄豪岸挺拔凌年鸣宙朗晖煜炜烨焕新容貌端庄好婧妤"
    "婕妙媚姣姗娅娥嫣嫦娉影芸芷若兮茜苒苓菲萱蓉蓓蕊蕙薰藤芙蓝莹萌蔚葳芮芊芝芹芬菁茂莺"
    "鹃鹂鸾凰麒麟虎豹鹰雕雁鸥啸咏吟诵读写绘描琢磨砺锋锐锦绣绮纨绫罗缎绢纱紫绿青黛墨翠"
    "碧珠玑琼瑛瑜瑾璇璋琛珍宝贝玺璧琰琮珉珏珂琅瑄瑗璟璨琬琇玥玫瑰珊瑚澜浪潮汐沙洲渚港"
    "湾滨涯堤栋基立树森木花丰才彦君经略协谐欢愉快逸闲翱腾跃骏驹骐骥素斌然子一诺可馨语"
    "思梦亦依沐熙皓宸铭奕程晟颢霆骁煊烁晔昕旻昀晗暄曜昭晏晋炫烽焱燚钰铠镇钧铎钊铮镭鎏"
    "宥宣宜宛宓寅尧岩崧嵩巍希彬征徽忆恬悠惜慕懿政敬斐方旖暖曼朵杉杭枝栀栩桦梧楚榆樊橙"
    "檀歆毓沁沫泓洛";

namespace {

// The length in bytes of the UTF-8 character that starts at `lead`.
size_t CharacterLength(unsigned char lead) {
    if (lead >= 0xf0) return 4;
    if (lead >= 0xe0) return 3;
    if (lead >= 0xc0) return 2;
    return 1;
}

// The character of `text` at `index` (counting characters, not bytes); empty past the end.
std::string_view CharacterAt(std::string_view text, size_t index) {
    size_t at = 0;
    while (at < text.size()) {
        size_t length = std::min(CharacterLength(static_cast<unsigned char>(text[at])), text.size() - at);
        if (index-- == 0) return text.substr(at, length);
        at += length;
    }
    return {};
}

size_t CharacterCount(std::string_view text) {
    size_t count = 0;
    for (size_t at = 0; at < text.size(); ++count)
        at += CharacterLength(static_cast<unsigned char>(text[at]));
    return count;
}

}  // namespace

std::string MarqueeLine(std::string_view name, int days) {
    return util::Format("{0}***{1} 玩游戏<color=#ff921d>{2}天</color>已提现<color=#fff338>200元</color>",
                        CharacterAt(name, 0), CharacterAt(name, 1), days);
}

PaoMaUI::PaoMaUI(uint64_t seed) : eng::Node("PaoMaUI"), random_(seed) {
    txt = economy::AddLabel(*this, "txt", "", {0, 0}, 26, eng::Color::White(), 720);
    txt->shrinkToFit = true;
}

void PaoMaUI::Start() {
    defultPos = txt->position;
    txt->text = GetStr();
    clock_ = 0;
    changed_ = false;
    started_ = true;
}

std::string PaoMaUI::GetChinessName() {
    static const size_t givenCount = CharacterCount(kGivenNameCharacters);
    std::string name(kSurnames[size_t(random_.Range(0, int(kSurnames.size())))]);
    name += CharacterAt(kGivenNameCharacters, size_t(random_.Range(0, int(givenCount))));
    return name;
}

std::string PaoMaUI::GetStr() {
    return MarqueeLine(GetChinessName(), random_.RangeInclusive(10, 18));
}

void PaoMaUI::Update(double dt) {
    if (!started_) return;
    clock_ += dt;
    // A long frame may pass a whole changeover: the line it skipped still brings a new text.
    if (clock_ >= kCycle) {
        if (!changed_) txt->text = GetStr();
        changed_ = false;
        clock_ = std::fmod(clock_, kCycle);
    }
    if (clock_ >= kWait + kSlide) {
        if (!changed_) txt->text = GetStr();
        changed_ = true;
    }
    double at = SlideClock();
    // The next line is up a step before the look gets there: it shows from above, never where
    // the last one left.
    if (changed_) at = std::max(at, kWait + kSlide);
    Place(at);
}

// The slide is a slow look: it is drawn at the steps the game's other endless looks take (the
// timed reward's star, the pickups' drift), on the same grid of game time, and asks for those
// steps itself. So the window redraws it with them rather than in every frame of a tap, and an
// idle level still wakes for it when nothing else moves. Without looks (autoplay) the line
// follows its clock and wakes nothing.
double PaoMaUI::SlideClock() const {
    if (!core::World::HasCurrent()) return clock_;
    auto& engine = core::World::Current().Engine();
    if (!engine.effects) return clock_;
    constexpr double rate = eng::Tween::kEndlessSteps;
    const double now = engine.time.total;
    // Sliding, the next step; waiting, the first step of the slide.
    engine.RequestWakeAt(eng::TickAfter(clock_ >= kWait ? now : now + kWait - clock_, rate));
    return std::max(0.0, clock_ - (now - eng::TickAtOrBefore(now, rate)));
}

void PaoMaUI::Place(double at) {
    if (at >= kWait + kSlide) {
        float in = float((at - kWait - kSlide) / kSlide);
        txt->position = {defultPos.x, defultPos.y + offset * (1 - in)};
        txt->opacity = in;
    } else if (at >= kWait) {
        float out = float((at - kWait) / kSlide);
        txt->position = {defultPos.x, defultPos.y - offset * out};
        txt->opacity = 1 - out;
    } else {
        txt->position = defultPos;
        txt->opacity = 1;
    }
}

void PaoMaUI::OnDisable() {
    if (!started_) return;
    txt->position = defultPos;
    txt->opacity = 1;
    clock_ = 0;
    changed_ = false;
}

std::string PaoMaUI::MarqueeText() const {
    return txt->text;
}

}  // namespace features
