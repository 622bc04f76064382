// A DLL a user could leave beside the program, under the name of one the
// program might load (bcrypt.dll, msimg32.dll, cryptbase.dll): when anything
// loads it, it leaves "<its own path>.loaded" beside itself. It exports the
// functions the program once imported from those DLLs, so that a program
// that still imported them would run with it, as it would on Windows.
// Without the system's declarations of the functions it stands in for.
#define NOGDI
#include <windows.h>

namespace {

void LeaveMark(HINSTANCE self) {
  wchar_t path[MAX_PATH + 8];
  const DWORD length = ::GetModuleFileNameW(self, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  ::lstrcatW(path, L".loaded");
  const HANDLE mark =
      ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (mark != INVALID_HANDLE_VALUE) ::CloseHandle(mark);
}

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) LeaveMark(self);
  return TRUE;
}

__declspec(dllexport) LONG WINAPI BCryptGenRandom(void*, unsigned char* bytes, ULONG size, ULONG) {
  for (ULONG i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>(i * 37 + 11);
  return 0;
}

__declspec(dllexport) BOOLEAN WINAPI SystemFunction036(void* bytes, ULONG size) {
  return BCryptGenRandom(nullptr, static_cast<unsigned char*>(bytes), size, 0) == 0;
}

__declspec(dllexport) BOOL WINAPI
    TransparentBlt(HDC, int, int, int, int, HDC, int, int, int, int, UINT) {
  return TRUE;
}
}
