// rifra-language-texts: the languages' tables (demo/languages/*.def) as the files that
// cannot read them, written at build time:
//
//     rifra-language-texts --page-js OUT              the page's texts, a JavaScript table
//     rifra-language-texts --desktop TEMPLATE OUT     the menu entry, {{DESKTOP_TEXTS}} filled
//     rifra-language-texts --metainfo TEMPLATE OUT    AppStream's, {{METAINFO_SUMMARY}} and
//                                                     {{METAINFO_DESCRIPTION}} filled
//
// The default language gives the menu entry's untranslated keys, English AppStream's (as
// AppStream wants); every other language its [CODE] keys and xml:lang elements. Exit
// code 0, or 1 with one line on standard error.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "demo/language.h"

namespace {

// A JavaScript string literal (JSON's rules, which JavaScript takes).
std::string Js(const char* text) {
    std::string out = "\"";
    for (const char* p = text; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += *p;
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += *p;
        }
    }
    return out + "\"";
}

std::string Xml(const char* text) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (*p == '&') out += "&amp;";
        else if (*p == '<') out += "&lt;";
        else if (*p == '>') out += "&gt;";
        else out += *p;
    }
    return out;
}

// The page's texts that are the teacher's panel's labels, by the page's keys.
struct PageLabel {
    const char* key;
    PanelLabel label;
};
constexpr PageLabel kPagePanelLabels[] = {
    {"again", kLabelRestart}, {"upper", kLabelUpperTitle}, {"lower", kLabelLowerTitle},
    {"limit", kLabelCritical}, {"language", kLabelLanguageTitle}, {"fold", kLabelHide}, {"help", kLabelHelp},
    {"lesson", kLabelLesson}, {"voice", kLabelVoice},
};

std::string PageJs() {
    std::string js = "// pagetext.js: the page's texts in every language, written from demo/languages/*.def by the build.\n";
    js += "var RIFRA_PAGE_DEFAULT = " + Js(kDefaultLanguage) + ";\n";
    js += "var RIFRA_PAGE_TEXTS = {\n";
    for (int l = 0; l < LanguageCount(); ++l) {
        js += "    " + Js(LanguageCode(l)) + ": {\n        \"name\": " + Js(LanguageName(l));
        for (const TableText& t : TableTexts(l, "PAGE")) js += ",\n        " + Js(t.key) + ": " + Js(t.text);
        // The page's panel, its Ricomincia, Aiuto, Lezione and Voce say what the program's panel says, from its rows.
        for (const PageLabel& p : kPagePanelLabels) js += ",\n        " + Js(p.key) + ": " + Js(PanelText(l, p.label));
        js += "\n    },\n";
    }
    return js + "};\n";
}

// Name=..., Name[de]=..., GenericName=..., ...: each key of the default language's
// table, then the others' in the order of their codes.
std::string DesktopTexts() {
    std::string out;
    for (const TableText& base : TableTexts(0, "DESKTOP")) {
        out += std::string(base.key) + "=" + base.text + "\n";
        for (int l = 1; l < LanguageCount(); ++l)
            for (const TableText& t : TableTexts(l, "DESKTOP"))
                if (std::strcmp(t.key, base.key) == 0) out += std::string(t.key) + "[" + LanguageCode(l) + "]=" + t.text + "\n";
    }
    if (!out.empty()) out.pop_back();  // the template's line ends it
    return out;
}

// AppStream's untranslated language, then the others with xml:lang, element by element:
// the untranslated table's order, which every table keeps (tests/test_language.cpp).
std::vector<int> AppStreamOrder() {
    std::vector<int> order = {FindLanguage("en")};
    for (int l = 0; l < LanguageCount(); ++l)
        if (l != order[0]) order.push_back(l);
    return order;
}

std::string Element(const char* tag, int language, const char* text, bool translated, const char* indent) {
    std::string open = std::string("<") + tag;
    if (translated) open += std::string(" xml:lang=\"") + LanguageCode(language) + "\"";
    return std::string(indent) + open + ">" + Xml(text) + "</" + tag + ">\n";
}

std::string MetainfoSummary() {
    std::string out;
    for (int l : AppStreamOrder())
        for (const TableText& t : TableTexts(l, "APPSTREAM"))
            if (std::strcmp(t.key, "summary") == 0) out += Element("summary", l, t.text, l != AppStreamOrder()[0], "  ");
    if (!out.empty()) out.pop_back();
    return out;
}

std::string MetainfoDescription() {
    const std::vector<int> order = AppStreamOrder();
    std::vector<std::vector<TableText>> rows;
    for (int l : order) {
        rows.emplace_back();
        for (const TableText& t : TableTexts(l, "APPSTREAM"))
            if (std::strcmp(t.key, "summary") != 0) rows.back().push_back(t);
    }
    std::string out = "  <description>\n";
    bool list = false;
    for (size_t i = 0; i < rows[0].size(); ++i) {
        const bool item = std::strcmp(rows[0][i].key, "li") == 0;
        if (item != list) out += item ? "    <ul>\n" : "    </ul>\n";
        list = item;
        for (size_t l = 0; l < order.size(); ++l)
            if (i < rows[l].size() && std::strcmp(rows[l][i].key, rows[0][i].key) == 0)
                out += Element(rows[0][i].key, order[l], rows[l][i].text, l > 0, item ? "      " : "    ");
    }
    if (list) out += "    </ul>\n";
    return out + "  </description>";
}

bool Replace(std::string& text, const std::string& mark, const std::string& by) {
    const size_t at = text.find(mark);
    if (at == std::string::npos) return false;
    text.replace(at, mark.size(), by);
    return true;
}

int Fail(const std::string& line) {
    std::fprintf(stderr, "rifra-language-texts: %s\n", line.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    std::string text;
    const char* out = nullptr;
    if (mode == "--page-js" && argc == 3) {
        text = PageJs();
        out = argv[2];
    } else if ((mode == "--desktop" || mode == "--metainfo") && argc == 4) {
        std::ifstream in(argv[2], std::ios::binary);
        std::stringstream whole;
        whole << in.rdbuf();
        if (!in) return Fail(std::string("cannot read ") + argv[2]);
        text = whole.str();
        const bool filled = mode == "--desktop" ? Replace(text, "{{DESKTOP_TEXTS}}", DesktopTexts())
                                                : Replace(text, "{{METAINFO_SUMMARY}}", MetainfoSummary()) &&
                                                      Replace(text, "{{METAINFO_DESCRIPTION}}", MetainfoDescription());
        if (!filled) return Fail(std::string(argv[2]) + " has no place for the texts");
        out = argv[3];
    } else {
        return Fail("usage: rifra-language-texts --page-js OUT | --desktop TEMPLATE OUT | --metainfo TEMPLATE OUT");
    }
    std::ofstream file(out, std::ios::binary);
    file << text;
    file.close();
    if (!file) return Fail(std::string("cannot write ") + out);
    return 0;
}
