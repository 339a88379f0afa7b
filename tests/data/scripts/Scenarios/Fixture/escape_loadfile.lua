-- Asks for files outside the folder; loadfile answers nil and a message.
outside, outside_message = loadfile("../outside.lua")
absolute, absolute_message = loadfile("/etc/passwd")
