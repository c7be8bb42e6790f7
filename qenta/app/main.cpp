// Program entry of the file manager.
int QentaMain(int argc, char** argv);

int main(int argc, char** argv) { return QentaMain(argc, argv); }
