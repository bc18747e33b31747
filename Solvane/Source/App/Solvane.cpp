// The game's application class arrives with the application shell
