/* A DLL entry point that does nothing and returns 1. */
int __stdcall DllMainCRTStartup(void* module, unsigned reason, void* reserved) {
    return 1;
}
