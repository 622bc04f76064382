/* The least a listing costs on Windows, for scripts/bench --windows: one
 * directory search over a pattern, keeping nothing but the oldest last-write
 * time of the files found (folders left out), as the job must at the least.
 *
 *   bench-win-floor PATTERN [classic | large | basic] [--list N]
 *
 * classic: FindFirstFileW/FindNextFileW, which also match the 8.3 short
 * names; large: FindFirstFileExW at the same level with
 * FIND_FIRST_EX_LARGE_FETCH, more entries per call; basic: FindExInfoBasic
 * and the large fetch, which bring no short names. Prints the count of files
 * and the oldest time; with --list N also the N oldest names, oldest first
 * (equal times by name), one a line in UTF-8, for the bench to hold the
 * job's dry run against.
 *
 * Built with mingw-w64 (-municode), run under Wine or on Windows. */
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

struct Kept {
  ULONGLONG time;
  wchar_t name[MAX_PATH];
};

static ULONGLONG TimeOf(const WIN32_FIND_DATAW* data) {
  ULARGE_INTEGER time;
  time.LowPart = data->ftLastWriteTime.dwLowDateTime;
  time.HighPart = data->ftLastWriteTime.dwHighDateTime;
  return time.QuadPart;
}

static int Before(ULONGLONG time, const wchar_t* name, const struct Kept* kept) {
  return time != kept->time ? time < kept->time : wcscmp(name, kept->name) < 0;
}

/* Inserts into the `count` oldest held, oldest first, up to `most`: a few
 * dozen, so a sorted array beats a heap. */
static void Keep(struct Kept* kept, size_t* count, size_t most, ULONGLONG time,
                 const wchar_t* name) {
  size_t at = *count;
  while (at > 0 && Before(time, name, &kept[at - 1])) --at;
  if (at >= most) return;
  size_t last = *count < most ? *count : most - 1;
  memmove(&kept[at + 1], &kept[at], (last - at) * sizeof *kept);
  kept[at].time = time;
  wcsncpy(kept[at].name, name, MAX_PATH - 1);
  kept[at].name[MAX_PATH - 1] = L'\0';
  if (*count < most) ++*count;
}

static void PrintName(const wchar_t* name) {
  char utf8[4 * MAX_PATH];
  int length = WideCharToMultiByte(CP_UTF8, 0, name, -1, utf8, sizeof utf8, NULL, NULL);
  if (length == 0) utf8[0] = '\0';
  printf("%s\n", utf8);
}

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: bench-win-floor PATTERN [classic | large | basic] [--list N]\n");
    return 2;
  }
  const wchar_t* kind = argc > 2 ? argv[2] : L"classic";
  FINDEX_INFO_LEVELS level = wcscmp(kind, L"basic") == 0 ? FindExInfoBasic : FindExInfoStandard;
  size_t most = 0;
  for (int i = 2; i + 1 < argc; ++i) {
    if (wcscmp(argv[i], L"--list") == 0) most = (size_t)_wtoi(argv[i + 1]);
  }
  struct Kept* kept = most ? calloc(most, sizeof *kept) : NULL;
  size_t keptCount = 0;

  WIN32_FIND_DATAW data;
  HANDLE search = wcscmp(kind, L"classic") == 0
                      ? FindFirstFileW(argv[1], &data)
                      : FindFirstFileExW(argv[1], level, &data, FindExSearchNameMatch, NULL,
                                         FIND_FIRST_EX_LARGE_FETCH);
  if (search == INVALID_HANDLE_VALUE) {
    fprintf(stderr, "bench-win-floor: search failed, error %lu\n", GetLastError());
    return 1;
  }
  unsigned long long files = 0;
  ULONGLONG oldest = ~0ull;
  do {
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    ++files;
    ULONGLONG time = TimeOf(&data);
    if (time < oldest) oldest = time;
    if (most) Keep(kept, &keptCount, most, time, data.cFileName);
  } while (FindNextFileW(search, &data));
  DWORD error = GetLastError();
  FindClose(search);
  if (error != ERROR_NO_MORE_FILES) {
    fprintf(stderr, "bench-win-floor: search ended with error %lu\n", error);
    return 1;
  }
  printf("%llu files, oldest %llu\n", files, oldest);
  for (size_t i = 0; i < keptCount; ++i) PrintName(kept[i].name);
  free(kept);
  return 0;
}
