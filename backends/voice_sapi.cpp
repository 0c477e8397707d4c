// The voice driver (voice_driver.h) on Windows: SAPI's voice (ISpVoice), the speech
// every Windows has, speaking asynchronously on its own thread, so that no call here
// waits for it. COM is loaded (ole32.dll) when the voice is first turned on: the program
// imports nothing more than it did, and a Windows whose speech cannot be had (no voice
// installed, a system without SAPI) says nothing. Each text is marked with its language
// (SAPI's <lang>), so that a voice of that language speaks it where one is installed.
#include "backends/voice_driver.h"

#include <windows.h>
#include <sapi.h>

#include <cstdio>
#include <string>

#include "backends/win32_utf8.h"

namespace {

// SAPI's voice object and its interface, as sapi.h names them.
constexpr GUID kSpVoice = {0x96749377, 0x3391, 0x11d2, {0x9e, 0xe3, 0x00, 0xc0, 0x4f, 0x79, 0x73, 0x96}};
constexpr GUID kISpVoice = {0x6c44df74, 0x72b9, 0x4992, {0xa1, 0xec, 0xef, 0x99, 0x6e, 0x04, 0x22, 0xd4}};

using CoInitializeExCall = HRESULT(WINAPI*)(LPVOID, DWORD);
using CoCreateInstanceCall = HRESULT(WINAPI*)(REFCLSID, LPUNKNOWN, DWORD, REFIID, LPVOID*);
using CoUninitializeCall = void(WINAPI*)();

struct Sapi {
    HMODULE ole = nullptr;
    CoUninitializeCall uninitialize = nullptr;
    bool initialized = false;  // this thread's COM started here, to be ended here
    ISpVoice* voice = nullptr;
};

Sapi S;

// A call of ole32.dll, looked up (through a plain function pointer, as FARPROC's type
// is no call's).
template <typename F>
F Lookup(const char* name) {
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(S.ole, name)));
}

// A text as SAPI's XML reads it: its markup characters escaped.
std::wstring Escaped(const std::wstring& text) {
    std::wstring out;
    for (wchar_t c : text) {
        if (c == L'<') out += L"&lt;";
        else if (c == L'>') out += L"&gt;";
        else if (c == L'&') out += L"&amp;";
        else out += c;
    }
    return out;
}

}  // namespace

bool VoiceDriverOpen() {
    if (S.voice != nullptr) return true;
    if (S.ole == nullptr) S.ole = LoadLibraryW(L"ole32.dll");
    if (S.ole == nullptr) return false;
    const auto initialize = Lookup<CoInitializeExCall>("CoInitializeEx");
    const auto create = Lookup<CoCreateInstanceCall>("CoCreateInstance");
    S.uninitialize = Lookup<CoUninitializeCall>("CoUninitialize");
    if (initialize != nullptr && create != nullptr && S.uninitialize != nullptr) {
        // The window's thread, which runs the message loop: a single-threaded apartment.
        S.initialized = SUCCEEDED(initialize(nullptr, COINIT_APARTMENTTHREADED));
        void* voice = nullptr;
        if (SUCCEEDED(create(kSpVoice, nullptr, CLSCTX_ALL, kISpVoice, &voice))) S.voice = static_cast<ISpVoice*>(voice);
    }
    if (S.voice == nullptr) VoiceDriverClose();
    return S.voice != nullptr;
}

void VoiceDriverSay(const char* utf8, const char* language, VoiceUrgency urgency) {
    if (S.voice == nullptr) return;
    const LCID locale = LocaleNameToLCID(Wide(language).c_str(), 0);
    wchar_t tag[40];
    std::swprintf(tag, sizeof tag / sizeof tag[0], L"<lang langid=\"%x\">", static_cast<unsigned>(LANGIDFROMLCID(locale)));
    const std::wstring text = Escaped(Wide(utf8));
    const std::wstring xml = locale != 0 ? tag + text + L"</lang>" : text;
    DWORD flags = SPF_ASYNC | SPF_IS_XML;
    if (urgency != kVoiceQueue) flags |= SPF_PURGEBEFORESPEAK;
    S.voice->Speak(xml.c_str(), flags, nullptr);
}

void VoiceDriverClose() {
    if (S.voice != nullptr) {
        S.voice->Speak(nullptr, SPF_PURGEBEFORESPEAK, nullptr);
        S.voice->Release();
    }
    if (S.initialized) S.uninitialize();
    S.voice = nullptr;
    S.initialized = false;  // ole32 stays loaded: COM's own threads may still use it
}
