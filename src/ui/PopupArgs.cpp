/*
 * Keeps one table from popup path to arguments reader, and the typed reads those readers use. Each
 * read finds its field through one lookup and throws PopupArgsError on a wrong type. Registration
 * fills the table and adds a help line; lookup by path hands the reader back.
 */
#include "ui/PopupArgs.h"

#include <map>

#include "core/Sim.h"

namespace ui {
namespace {

// Built on first call, since static registrars in different source files run in no fixed order.
std::map<std::string, PopupArgsReader>& Readers() {
    static std::map<std::string, PopupArgsReader> m;
    return m;
}

const nlohmann::json* Field(const nlohmann::json& args, const char* field) {
    auto it = args.find(field);
    return it == args.end() ? nullptr : &*it;
}

}  // namespace

PopupArgs::PopupArgs(const nlohmann::json& args) : args_(args) {
    if (!args_.is_object()) throw PopupArgsError("args must be a JSON object");
}

void PopupArgs::Fail(const char* field, const std::string& what) {
    throw PopupArgsError(std::string("args field '") + field + "' " + what);
}

int PopupArgs::Int(const char* field) const {
    auto* v = Field(args_, field);
    if (!v || !v->is_number_integer()) Fail(field, "must be an integer");
    return v->get<int>();
}
// The default covers only an absent field: a null or 2.5 is present, so it still throws.
int PopupArgs::Int(const char* field, int def) const {
    return Has(field) ? Int(field) : def;
}

// Whole numbers pass too: 3 reads as 3.0, whereas Int refuses 3.0.
double PopupArgs::Number(const char* field) const {
    auto* v = Field(args_, field);
    if (!v || !v->is_number()) Fail(field, "must be a number");
    return v->get<double>();
}
double PopupArgs::Number(const char* field, double def) const {
    return Has(field) ? Number(field) : def;
}

std::string PopupArgs::String(const char* field) const {
    auto* v = Field(args_, field);
    if (!v || !v->is_string()) Fail(field, "must be a string");
    return v->get<std::string>();
}
std::string PopupArgs::String(const char* field, const std::string& def) const {
    return Has(field) ? String(field) : def;
}

bool PopupArgs::Bool(const char* field, bool def) const {
    auto* v = Field(args_, field);
    if (!v) return def;
    if (!v->is_boolean()) Fail(field, "must be true or false");
    return v->get<bool>();
}

void RegisterPopupArgs(const std::string& path, const std::string& help, PopupArgsReader reader) {
    // A second registration for the same path replaces the first reader.
    Readers()[path] = std::move(reader);
    core::RegisterSimHelp("open args", path + ": " + help);
}

// The pointer stays valid as more paths register, because map entries do not move.
const PopupArgsReader* FindPopupArgs(const std::string& path) {
    auto it = Readers().find(path);
    return it == Readers().end() ? nullptr : &it->second;
}

}  // namespace ui
