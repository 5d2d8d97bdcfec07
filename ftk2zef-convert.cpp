// ftk2zef-convert: filled in by the engine work.
int main() { return 0; }
