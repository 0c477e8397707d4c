// caption_ids.h: the fixed texts of the picture by name, as the languages' tables
// (language.h) give their words and the picture's labels (labels.h) place them.
#pragma once

enum CaptionId {
    kIncidenceTitle, kIncidenceUnits,                       // top line, IncidentColor
    kRefractionTitle, kReflectionTitle, kOutgoingUnits,     // bottom line, OutgoingColor
    kIndexTitle, kIndexSubtitle,                            // the index panel, as passed
    kLeftRightKeys, kUpDownKeys, kKeysTitle, kNormalKey, kProjectionsKey, kEndKey,  // the legend
    kCaptionCount,
};
