/* Prints the owner and access list of a file or folder as SDDL, for the
   installer's checks to compare what Windows (or Wine) made of them.
   print_security.exe PATH */
#include <windows.h>

#include <aclapi.h>
#include <sddl.h>
#include <stdio.h>

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    fputs("usage: print_security.exe PATH\n", stderr);
    return 64;
  }
  PSECURITY_DESCRIPTOR descriptor = NULL;
  const SECURITY_INFORMATION wanted = OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
  DWORD error =
      GetNamedSecurityInfoW(argv[1], SE_FILE_OBJECT, wanted, NULL, NULL, NULL, NULL, &descriptor);
  if (error != ERROR_SUCCESS) {
    fprintf(stderr, "GetNamedSecurityInfoW: error %lu\n", error);
    return 1;
  }
  LPWSTR text = NULL;
  if (!ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor, SDDL_REVISION_1, wanted,
                                                            &text, NULL)) {
    fprintf(stderr, "ConvertSecurityDescriptorToStringSecurityDescriptorW: error %lu\n",
            GetLastError());
    LocalFree(descriptor);
    return 1;
  }
  printf("%ls\n", text);
  LocalFree(text);
  LocalFree(descriptor);
  return 0;
}
