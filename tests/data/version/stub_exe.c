/* A program entry point that does nothing and exits with 0. */
int mainCRTStartup(void) {
    return 0;
}
