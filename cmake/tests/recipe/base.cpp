int plugBase() { return 0; }
