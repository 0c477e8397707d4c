/*
 * Looks media up in one constant table, whose row number serves as the medium's id throughout.
 */
#include "demo/media.h"

// Rows must keep MediumId's order, as ids index them directly.
const Medium Media[kMediumCount] = {
    {"aria", 1.00},
    {"acqua", 1.33},
    {"ghiaccio", 1.31},
    {"alcol", 1.36},
    {"plexiglas", 1.49},
    {"vetro", 1.50},
    {"diamante", 2.42},
};

bool FindMedium(const std::string& token, int* id) {
    for (int i = 0; i < kMediumCount; ++i) {
        if (token == Media[i].token) {
            *id = i;
            return true;
        }
    }
    return false;
}

// Acqua over aria gives 1.00 / 1.33, about 0.75.
double RelativeIndex(int upper, int lower) { return Media[lower].index / Media[upper].index; }

const char* MediumTokenList() {
    // Static, so the returned pointer outlives the call.
    static const std::string list = [] {
        std::string s;
        for (int i = 0; i < kMediumCount; ++i) s += std::string(i ? ", " : "") + Media[i].token;
        return s;
    }();
    return list.c_str();
}
