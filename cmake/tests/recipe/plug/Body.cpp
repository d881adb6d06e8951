int plugBase();

int plugBody() { return plugBase(); }
