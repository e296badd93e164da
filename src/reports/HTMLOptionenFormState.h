#pragma once
// The values of the HTML options dialog, headless: the form copies its
// widgets to and from them.

struct HTMLOptionenFormState {
    // Windows colour values: background, text, link, active link, visited link, mouse-over.
    int colors[6] = {0xFFFFFF, 0x000000, 0xEE0000, 0xEE0000, 0x8B1A55, 0x0000CC};
    bool pictures = true;   // HTMLPics
    bool privacy = true;    // HTMLDatenschutz
    int font = 0;           // HTMLFont 0-2; any other stored value reads 0
    static HTMLOptionenFormState FromSettings();
    // Into the settings globals, then SaveHtmlSettings; false when it could not be written.
    bool Apply() const;
};
