/*
 * Checks parsed JSON values against the types a record expects and remembers the first mismatch.
 * Each field reader looks its value up with Member, tests the type and then either stores it or
 * calls Fail, which sets failed_ and error_. The field readers return nothing, so a caller can
 * read its fields in a row and ask Ok() afterwards. Values stored before a failure are not rolled
 * back, so the outputs form a complete record only while Ok() holds.
 */
#include "board/RecordReader.h"

#include <cmath>

#include "core/World.h"
#include "engine/Engine.h"
#include "engine/Log.h"

namespace board {

std::optional<std::string> RecordReader::LoadAsset(std::string_view path, std::string_view what) {
    auto text = core::World::Current().Engine().resources.LoadText(path);
    if (!text) eng::log::Error("{}: {} not found", path, what);
    return text;
}

std::optional<nlohmann::json> RecordReader::ParseObject(std::string_view text) {
    // The last argument turns exceptions off: a syntax error comes back as a discarded value
    // instead of being thrown.
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        // Set directly because no field can be named yet; Error() then reads just "not JSON text",
        // without the "field" prefix that Fail adds.
        failed_ = true;
        error_ = "not JSON text";
        eng::log::Error("{}: {}", file_, error_);
        return std::nullopt;
    }
    if (!j.is_object()) {
        Fail("(file)", "expected one JSON object");
        return std::nullopt;
    }
    return j;
}

void RecordReader::Fail(std::string_view field, std::string_view why) {
    // Later failures are often consequences of the first, so they neither replace error_ nor add
    // to the log.
    if (failed_) return;
    failed_ = true;
    error_ = fmt::format("field '{}': {}", field, why);
    eng::log::Error("{}: {}", file_, error_);
}

// The pointer leads into obj and is valid only while obj lives unchanged. A member holding JSON
// null is found, not absent, so each reader decides what null means.
const nlohmann::json* RecordReader::Member(const nlohmann::json& obj, const char* key) {
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

bool RecordReader::RequireObject(const nlohmann::json& v, const std::string& field) {
    if (v.is_object()) return true;
    Fail(field, "expected an object");
    return false;
}

// "12" becomes the integer 12 and "Block1" stays a text, so EnumValue can take both forms. A lone
// "-" or a number too long for 64 bits makes stoll throw, and the key then stays a text as well.
nlohmann::json RecordReader::KeyAsValue(const std::string& key) {
    if (!key.empty() && key.find_first_not_of("-0123456789") == std::string::npos) {
        try {
            return std::stoll(key);
        } catch (...) {
        }
    }
    return key;
}

bool RecordReader::Scalar(const nlohmann::json& v, int32_t& out, const std::string& field) {
    // A number written as 3.0 is a floating-point value in JSON terms and is refused here.
    if (!v.is_number_integer()) {
        Fail(field, "expected an integer");
        return false;
    }
    // Read as 64 bits first, so that 3000000000 is reported as out of range instead of being cut
    // to a wrong 32-bit value.
    auto n = v.get<int64_t>();
    if (n < INT32_MIN || n > INT32_MAX) {
        Fail(field, "integer out of the 32-bit range");
        return false;
    }
    out = static_cast<int32_t>(n);
    return true;
}

bool RecordReader::Scalar(const nlohmann::json& v, bool& out, const std::string& field) {
    if (!v.is_boolean()) {
        Fail(field, "expected true or false");
        return false;
    }
    out = v.get<bool>();
    return true;
}

void RecordReader::Int(const nlohmann::json& obj, const char* key, int32_t& out, const std::string& field) {
    if (const auto* v = Member(obj, key)) Scalar(*v, out, field);
}

void RecordReader::Float(const nlohmann::json& obj, const char* key, float& out, const std::string& field) {
    const auto* v = Member(obj, key);
    if (!v) return;
    // Integers pass too, so 3 is read as 3.0. The type test comes first because get<double>()
    // would throw on a text.
    if (!v->is_number() || !std::isfinite(v->get<double>())) return Fail(field, "expected a number");
    out = v->get<float>();
}

void RecordReader::Bool(const nlohmann::json& obj, const char* key, bool& out, const std::string& field) {
    if (const auto* v = Member(obj, key)) Scalar(*v, out, field);
}

void RecordReader::String(const nlohmann::json& obj, const char* key, std::string& out,
                          const std::string& field) {
    const auto* v = Member(obj, key);
    if (!v) return;
    // An explicit null empties the text, while an absent key keeps the default.
    if (v->is_null()) {
        out.clear();
        return;
    }
    if (!v->is_string()) return Fail(field, "expected a text");
    out = v->get<std::string>();
}

void RecordReader::IntList(const nlohmann::json& obj, const char* key, std::vector<int32_t>& out,
                           const std::string& field) {
    const auto* v = Member(obj, key);
    if (!v || v->is_null()) return;
    if (!v->is_array()) return Fail(field, "expected a list");
    // A present list replaces the default entries, and [] gives an empty list; null or an absent
    // key keeps the default.
    out.clear();
    for (size_t i = 0; i < v->size(); ++i) {
        int32_t n = 0;
        // A bad element ends the read with the earlier ones already in out; the error names its
        // place, such as "ids[2]" for the third.
        if (!Scalar((*v)[i], n, Index(field, i))) return;
        out.push_back(n);
    }
}

void RecordReader::IntListList(const nlohmann::json& obj, const char* key,
                               std::vector<std::vector<int32_t>>& out, const std::string& field) {
    const auto* v = Member(obj, key);
    if (!v || v->is_null()) return;
    if (!v->is_array()) return Fail(field, "expected a list of lists");
    out.clear();
    for (size_t i = 0; i < v->size(); ++i) {
        const auto& row = (*v)[i];
        std::string rowField = Index(field, i);
        if (!row.is_array()) return Fail(rowField, "expected a list");
        std::vector<int32_t> values;
        for (size_t j = 0; j < row.size(); ++j) {
            int32_t n = 0;
            // The names nest: element 0 of row 1 in "cells" is reported as "cells[1][0]".
            if (!Scalar(row[j], n, Index(rowField, j))) return;
            values.push_back(n);
        }
        out.push_back(std::move(values));
    }
}

// Empty stands both for no tag and for an unusable one; only the second also fails the record, so
// Ok() tells them apart.
std::string RecordReader::TypeTag(const nlohmann::json& element, const std::string& field) {
    const auto* tag = Member(element, "$type");
    if (!tag) return {};
    if (!tag->is_string()) {
        Fail(field + ".$type", "expected a record name");
        return {};
    }
    std::string name = tag->get<std::string>();
    // The assembly part must go first, since it may hold dots of its own: "Ns.Goal, My.Lib" would
    // otherwise give "Lib". After the cut, "Ns.Goal" gives "Goal", and "Ns.Outer+Goal" does too.
    if (auto comma = name.find(','); comma != std::string::npos) name.resize(comma);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (auto dot = name.find_last_of(".+"); dot != std::string::npos) name = name.substr(dot + 1);
    if (name.empty()) Fail(field + ".$type", "empty record name");
    return name;
}

}  // namespace board
