// Maps a parsed JSON object onto the fields of a level or configuration record, field by
// field, the way the shipped files are written: keys spelled as the field names, absent keys
// leaving the field's default, enumerations by name or integer value, "$type" tags on
// polymorphic list elements. The first field that cannot be mapped fails the whole record
// with one error in the log naming the file and the field; the loaders then give no record.
#pragma once

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/BoardEnums.h"

namespace board {

class RecordReader {
  public:
    explicit RecordReader(std::string file) : file_(std::move(file)) {}

    // The text of an asset, or nothing with "<path>: <what> not found" in the log.
    static std::optional<std::string> LoadAsset(std::string_view path, std::string_view what);
    // The one JSON object a record file holds, or nothing with the reason in the log.
    std::optional<nlohmann::json> ParseObject(std::string_view text);

    bool Ok() const { return !failed_; }
    const std::string& File() const { return file_; }
    // The first failure as logged, without the file ("field 'id': expected an integer").
    const std::string& Error() const { return error_; }
    // Logs "<file>: field '<field>': <why>" and fails the record (only the first is logged).
    void Fail(std::string_view field, std::string_view why);

    // The value under key of obj (absent: the field keeps its value). `field` names it in errors.
    void Int(const nlohmann::json& obj, const char* key, int32_t& out, const std::string& field);
    void Float(const nlohmann::json& obj, const char* key, float& out, const std::string& field);
    void Bool(const nlohmann::json& obj, const char* key, bool& out, const std::string& field);
    void String(const nlohmann::json& obj, const char* key, std::string& out, const std::string& field);
    void IntList(const nlohmann::json& obj, const char* key, std::vector<int32_t>& out,
                 const std::string& field);
    void IntListList(const nlohmann::json& obj, const char* key, std::vector<std::vector<int32_t>>& out,
                     const std::string& field);

    template <class E>
    void Enum(const nlohmann::json& obj, const char* key, E& out, const std::string& field) {
        if (const auto* v = Member(obj, key)) {
            if (auto e = EnumValue<E>(*v, field)) out = *e;
        }
    }
    template <class E>
    void EnumList(const nlohmann::json& obj, const char* key, std::vector<E>& out, const std::string& field) {
        const auto* v = Member(obj, key);
        if (!v || v->is_null()) return;
        if (!v->is_array()) return Fail(field, "expected a list");
        out.clear();
        for (size_t i = 0; i < v->size() && Ok(); ++i)
            if (auto e = EnumValue<E>((*v)[i], Index(field, i))) out.push_back(*e);
    }
    // A map keyed by value names. Entries it names replace those already in `out`.
    template <class E, class V>
    void EnumMap(const nlohmann::json& obj, const char* key, std::map<E, V>& out, const std::string& field) {
        const auto* v = Member(obj, key);
        if (!v || v->is_null()) return;
        if (!v->is_object()) return Fail(field, "expected an object keyed by names");
        for (auto it = v->begin(); it != v->end() && Ok(); ++it) {
            std::string sub = field + "." + it.key();
            auto e = EnumValue<E>(KeyAsValue(it.key()), sub);
            if (!e) return;
            V value{};
            if (!Scalar(it.value(), value, sub)) return;
            out[*e] = value;
        }
    }

    // The object's member under key, or null when absent.
    static const nlohmann::json* Member(const nlohmann::json& obj, const char* key);
    // The record name of a "$type" tag: "Ns.ReachScoreGoal, Assembly" and "ReachScoreGoal" both
    // give "ReachScoreGoal"; empty when there is no tag.
    std::string TypeTag(const nlohmann::json& element, const std::string& field);
    // Fails unless the value is an object.
    bool RequireObject(const nlohmann::json& v, const std::string& field);
    static std::string Index(const std::string& field, size_t i) {
        return field + "[" + std::to_string(i) + "]";
    }

  private:
    template <class E>
    std::optional<E> EnumValue(const nlohmann::json& v, const std::string& field) {
        if (v.is_number_integer()) {
            auto n = v.get<int64_t>();
            if (n < INT32_MIN || n > INT32_MAX || !IsDefined<E>(static_cast<int32_t>(n))) {
                Fail(field, fmt::format("integer {} is not a value of its enumeration", n));
                return std::nullopt;
            }
            return static_cast<E>(n);
        }
        if (v.is_string()) {
            auto e = ParseEnumName<E>(v.get<std::string>());
            if (!e)
                Fail(field, fmt::format("'{}' is not a value name of its enumeration", v.get<std::string>()));
            return e;
        }
        Fail(field, "expected a value name or an integer");
        return std::nullopt;
    }
    // A map key that is an integer text reads as that integer.
    static nlohmann::json KeyAsValue(const std::string& key);
    bool Scalar(const nlohmann::json& v, int32_t& out, const std::string& field);
    bool Scalar(const nlohmann::json& v, bool& out, const std::string& field);

    std::string file_;
    bool failed_ = false;
    std::string error_;
};

}  // namespace board
