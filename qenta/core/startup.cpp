// Start-up, command line and shutdown.
int QentaMain(int, char**) { return 0; }
