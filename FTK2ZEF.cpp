// The window program: filled in by the window work.
int main() { return 0; }
