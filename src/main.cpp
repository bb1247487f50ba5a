// The tarnvale program.
int main() { return 0; }
